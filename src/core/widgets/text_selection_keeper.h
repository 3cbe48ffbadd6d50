#pragma once

// Wraps a page so that the focused text field keeps its caret or selection when the window
// loses focus (another program is activated, the window is minimised, the application goes
// inactive) and gets it back. Shows its child unchanged; the work is done by SelectionKeeper.

#include <QPointer>
#include <QWidget>

class SelectionKeeper;

class TextSelectionKeeper : public QWidget
{
    Q_OBJECT
public:
    explicit TextSelectionKeeper(QWidget *child, QWidget *parent = nullptr);
    ~TextSelectionKeeper() override;

    QWidget *child() const { return m_child; }
    SelectionKeeper *keeper() const { return m_keeper; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void windowEvent(QEvent *event);

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_window;
    SelectionKeeper *m_keeper = nullptr;
};
