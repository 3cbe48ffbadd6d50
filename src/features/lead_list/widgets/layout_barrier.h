#pragma once

// A holder whose one content fills it and whose content's layout changes stay inside it: a
// change of the content's size hints lays out the content alone, not the enclosing screen.
// The enclosing layout reads the content's hints when it is laid out for a reason of its own
// (a resize, a widget added), so a content whose minimum grows is still given room then.

#include <QPointer>
#include <QWidget>

class LayoutBarrier : public QWidget
{
public:
    explicit LayoutBarrier(QWidget *parent = nullptr);

    // Puts content in the holder (it becomes the holder's child and fills it).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_content;
};
