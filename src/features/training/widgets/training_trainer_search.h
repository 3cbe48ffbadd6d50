#pragma once

// The pieces of the trainer search: one row of its option list, and the completion field laid
// over the typed one.

#include <QJsonObject>
#include <QLineEdit>
#include <QWidget>

#include <QPointer>

#include <optional>

class QBoxLayout;
class QLabel;
class QLayout;

// A colleague (avatar, name, code · designation · department, "Colleague" pill) or the typed
// name as an outside trainer. A highlighted colleague row ends with a "Tab" hint.
class TrainingTrainerOptionRow : public QWidget
{
    Q_OBJECT
public:
    TrainingTrainerOptionRow(const std::optional<QJsonObject> &colleague, const QString &outsider,
                             QWidget *parent = nullptr);
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    // The "Tab" hint; shown only on a highlighted colleague.
    QLabel *tabHint() const { return m_tab; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlighted = false;
    QLabel *m_tab = nullptr;
};

// The completion: the typed text followed by the suggestion, over the real field. The typed
// part is drawn transparent and the rest grey, so the suggestion reads on from the typed text.
// Read-only, without focus, pointer or accessibility; frame, icon and fill transparent.
class TrainingGhostField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TrainingGhostField(QLineEdit *over);
    // Sets the text when it differs; typed is how many of its characters were typed.
    void setGhost(const QString &text, int typed);
    int typedLength() const { return m_typed; }
    // The grey part.
    QString suggestion() const { return text().mid(m_typed); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_over = nullptr;
    int m_typed = 0;
};

// An outside trainer's e-mail and phone: side by side (3 : 2) from 420 wide, stacked narrower.
class TrainingContactRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSideBySide = 420;
    TrainingContactRow(QLayout *email, QLayout *phone, QWidget *parent = nullptr);
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int width);
    QBoxLayout *m_box = nullptr;
};

// Capitalises the first letter of each word as it is typed into edit (a letter typed at the start
// or after white space); the cursor, the undo history and text set by code stay as they are.
class WordCapitaliser : public QObject
{
    Q_OBJECT
public:
    explicit WordCapitaliser(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool atWordStart() const;
    QLineEdit *m_edit;
};

// Keeps panel (a child of over, outside any layout) floating under anchor: aligned to its left
// edge, as wide, above it when there is no room below, following it as the page scrolls or
// resizes. It shows while wanted and the anchor can be seen.
class FloatBelow : public QObject
{
    Q_OBJECT
public:
    FloatBelow(QWidget *panel, QWidget *anchor, QWidget *over);
    void setWanted(bool wanted);
    bool wanted() const { return m_wanted; }
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_over;
    QList<QPointer<QWidget>> m_watched;
    bool m_wanted = false;
};
