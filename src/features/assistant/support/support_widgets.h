#pragma once

// The pieces around a ticket's messages: reaction chips, the emoji sheet, the rating sheet,
// attachment tiles and the image page. None of them calls the backend; each reports a choice.

#include "features/assistant/support/support_service.h"

#include <QAbstractButton>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class SheetHost;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// A press held on a widget (or on the widgets it is installed on as an event filter) for
// holdMs() without moving away runs onHold; the press still reaches the widget as usual.
class PressAndHold : public QObject
{
    Q_OBJECT
public:
    PressAndHold(QWidget *target, std::function<void()> onHold);
    static int holdMs();
    static void setHoldMs(int ms); // 0: the default (500 ms)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onHold;
    class QTimer *m_timer = nullptr;
    QPoint m_pressAt;
};

// The reactions to offer on a message, entering one after another; a pick goes to onPick.
class ReactionPicker : public QWidget
{
    Q_OBJECT
public:
    ReactionPicker(const QStringList &emoji, std::function<void(const QString &)> onPick, QWidget *parent = nullptr);
    // Opens the picker in a sheet over context; the sheet stays until its caller closes it.
    static SheetHost *show(QWidget *context, const QStringList &emoji, std::function<void(const QString &)> onPick);
};

// An emoji with its count (shown from 2), tinted blue when it is the viewer's own.
class ReactionChip : public QAbstractButton
{
    Q_OBJECT
public:
    ReactionChip(const QString &emoji, int count, bool mine, QWidget *parent = nullptr);
    static QString textFor(const QString &emoji, int count);
    bool isMine() const { return m_mine; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_count;
    bool m_mine;
};

// Files picked on the platform's picker (titled title) as files to send; empty when dismissed.
QCoro::Task<QList<SupportFile>> pickSupportFiles(QString title);
// Adds picked to files while they hold fewer than most; whether some of picked did not fit.
bool addSupportFiles(QList<SupportFile> &files, const QList<SupportFile> &picked, int most);

// A file under a message: its kind's colour and icon, the name (cut after 23 characters when
// longer than 26) and its size.
class AttachmentTile : public QAbstractButton
{
    Q_OBJECT
public:
    AttachmentTile(const QString &name, const QString &kind, const QString &size, QWidget *parent = nullptr);
    static QString shownName(const QString &name);
    QColor color() const { return m_color; }
    QString iconName() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    QString m_size;
    QColor m_color;
    QString m_icon;
};

// The emoji of the composer's sheet, by category; every tap goes to onPick at once.
class SupportEmojiPicker : public QWidget
{
    Q_OBJECT
public:
    explicit SupportEmojiPicker(std::function<void(const QString &)> onPick, QWidget *parent = nullptr);
    static const QList<QPair<QString, QStringList>> &table();
    QString category() const { return m_category; }
    void selectCategory(const QString &name);
    // The emoji of the grid shown now, in order.
    QStringList shown() const;

private:
    std::function<void(const QString &)> m_onPick;
    QString m_category;
    QWidget *m_pills = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_gridHost = nullptr;
};

// "How did we do?": stars, their label, an optional comment and "Send feedback".
class RatingSheet : public QWidget
{
    Q_OBJECT
public:
    explicit RatingSheet(QWidget *parent = nullptr);
    static QString labelFor(int stars);
    void setStars(int stars);
    int stars() const { return m_stars; }
    QPlainTextEdit *comment() const { return m_comment; }
    QPushButton *sendButton() const { return m_send; }
    // Star n's size now (1.15 filled, 0.95 empty once settled) and whether it still springs.
    qreal starScale(int n) const;
    bool isStarAnimating(int n) const;
    // How far the label's cross-fade to its new text has run (1: settled).
    qreal labelFade() const;

signals:
    // The comment trimmed and the stars.
    void sent(const QString &comment, int stars);

private:
    int m_stars = 0;
    QList<QAbstractButton *> m_starButtons;
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QPushButton *m_send = nullptr;
};

// A black page with the picture of one attachment, fitted and zoomable up to five times.
class ImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ImageViewer(const SupportAttachment &attachment, QWidget *parent = nullptr);
    // The address the picture is loaded from (a stored path made absolute on the backend).
    QString address() const { return m_address; }
    bool isLoaded() const;
    bool hasFailed() const;
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> load();
    void showImage();

    SupportAttachment m_attachment;
    QString m_address;
    QImage m_image;
    qreal m_zoom = 1;
    QStackedWidget *m_body = nullptr;
    QLabel *m_picture = nullptr;
};
