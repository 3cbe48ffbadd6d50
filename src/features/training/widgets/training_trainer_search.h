#pragma once

// The pieces of the trainer search: one row of its option list, and the completion field laid
// over the typed one.

#include <QJsonObject>
#include <QLineEdit>
#include <QWidget>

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
