#pragma once

#include <QLabel>

// A one-line label of plain text cut with an ellipsis to the width it is given, the whole text
// then in its tooltip. Its size hint is the whole text; it may shrink to nothing.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString fullText() const { return m_full; }
    void setFullText(const QString &text);
    // Caps the width the text may take (0: no cap).
    void setMaxTextWidth(int width);
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    int extraWidth() const;

    QString m_full;
    QString m_tipShown; // the tooltip this label set for its cut text
    int m_maxWidth = 0;
};
