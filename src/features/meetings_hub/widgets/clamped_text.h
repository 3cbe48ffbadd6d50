#pragma once

// Plain text wrapped to its width and cut after a number of lines, the last shown line ending
// in an ellipsis when more text follows.

#include <QWidget>

// The lines of text as they wrap at width in font, at most maxLines; the last one elided when
// the text runs on. *cut tells whether it did.
QStringList clampedLines(const QString &text, const QFont &font, int width, int maxLines,
                         bool *cut = nullptr);

class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString &text, int maxLines, QWidget *parent = nullptr);

    QString fullText() const { return m_text; }
    void setColor(const QColor &color);
    // 0: no limit.
    void setMaxLines(int lines);
    // The lines drawn at the current width.
    QStringList shownLines() const;
    bool isCut() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    int m_maxLines = 0;
    QColor m_color;
};
