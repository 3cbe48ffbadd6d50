#pragma once

// The page frame of the long entry forms: header, numbered sections in one card, the side
// panel on wide windows (1100 px and more) and the bottom bar on narrow ones.

#include <QList>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RecoveryProgressLine;
class RecoverySheetBar;
class RecoverySidePanel;

// Breadcrumb (crumb › title), headline and description; actions at the right from 720 px,
// under the text below that.
class RecoverySheetHeader : public QWidget
{
    Q_OBJECT
public:
    RecoverySheetHeader(const QString &crumb, const QString &title, const QString &headline,
                        const QString &description, const QList<QWidget *> &actions = {},
                        QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    bool hasActions() const { return m_actions != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setWide(bool wide);

    QBoxLayout *m_row = nullptr;
    QLabel *m_headline = nullptr;
    QWidget *m_actions = nullptr;
    bool m_wide = false;
};

// A rule on both sides of a small "OR" pill.
class RecoverySheetOr : public QWidget
{
    Q_OBJECT
public:
    explicit RecoverySheetOr(QWidget *parent = nullptr);
};

// One numbered section: badge, title and subtitle, optional actions, then the body (indented
// under the title from 720 px).
class RecoverySheetSection : public QWidget
{
    Q_OBJECT
public:
    RecoverySheetSection(int number, const QString &title, const QString &subtitle, QWidget *body,
                         bool done, const QList<QWidget *> &actions = {},
                         QWidget *parent = nullptr);

    int number() const { return m_number; }
    bool isDone() const { return m_done; }
    // The badge shows a check instead of the number (animated).
    void setDone(bool done);
    bool isWide() const { return m_wide; }
    QWidget *body() const { return m_body; }
    // The badge's text: the number padded to two digits, or "" when done.
    QString badgeText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setWide(bool wide);

    int m_number = 0;
    bool m_done = false;
    bool m_wide = false;
    QWidget *m_badge = nullptr;
    QVBoxLayout *m_root = nullptr;
    QBoxLayout *m_head = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_body = nullptr;
};

// The sheet: header and sections in a scrolling content area; the side panel (340 px) beside it
// from 1100 px, else the bottom bar under it. Takes ownership of every part.
class RecoverySheetLayout : public QWidget
{
    Q_OBJECT
public:
    RecoverySheetLayout(RecoverySheetHeader *header, const QList<QWidget *> &sections,
                        RecoverySidePanel *sidePanel, RecoverySheetBar *bottomBar,
                        QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    bool isBusy() const;
    // A thin progress line across the top, above content and panel.
    void setBusy(bool busy);
    // Scrolls the content so that the top of widget (a section) is in view.
    void scrollToSection(QWidget *section);

    QScrollArea *contentArea() const { return m_scroll; }
    RecoverySidePanel *sidePanel() const { return m_panel; }
    RecoverySheetBar *bottomBar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateForWidth();

    RecoveryProgressLine *m_progress = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_content = nullptr;
    RecoverySidePanel *m_panel = nullptr;
    RecoverySheetBar *m_bar = nullptr;
    bool m_wide = false;
    bool m_busy = false;
};
