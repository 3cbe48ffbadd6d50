#pragma once

// Draws the rows of the chat's message list: day chips, private notes and message bubbles
// with their sender line, ad card, media, text, time and tick, interactive options and the
// tail of a run's first bubble. Texts are drawn as plain text. Pictures come through
// WaChatImages, which loads each address once with the backend's headers only for the
// backend's own origin.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStyledItemDelegate>

class WaChatListModel;
struct WaAdSource;
struct WaChatEntry;

class WaChatImages : public QObject
{
    Q_OBJECT
public:
    enum class State { Unknown, Loading, Ready, Failed };
    using QObject::QObject;

    State state(const QString &address) const { return m_state.value(address, State::Unknown); }
    QImage image(const QString &address) const { return m_images.value(address); }
    // Starts loading an address not asked for before.
    void request(const QString &address);

signals:
    void finished(const QString &address);

private:
    QHash<QString, State> m_state;
    QHash<QString, QImage> m_images;
};

// What a click on a row asks for.
struct WaChatHit
{
    enum class Kind { None, Image, Attachment, AdLink, DeleteNote };
    Kind kind = Kind::None;
    QString address;
    qint64 id = 0;
};

class WaChatDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    WaChatDelegate(WaChatListModel *model, WaChatImages *images, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What lies under pos (view coordinates) in the row drawn in rect.
    WaChatHit hitTest(const QRect &rect, const QModelIndex &index, const QPoint &pos) const;

    // Side margin and widest bubble for a list this wide.
    static int sideMargin(int width);
    static int bubbleLimit(int width);

    struct Geometry;

private:
    Geometry geometry(const WaChatEntry &entry, int width) const;
    void paintMessage(QPainter *p, const WaChatEntry &e, const Geometry &g) const;
    void paintNote(QPainter *p, const WaChatEntry &e, const Geometry &g) const;
    void paintAd(QPainter *p, const WaAdSource &ad, const Geometry &g) const;

    WaChatListModel *m_model = nullptr;
    WaChatImages *m_images = nullptr;
};
