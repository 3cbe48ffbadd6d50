#pragma once

// The small stateless controls every meetings screen shares (the Mtg kit) and the notice over
// forms filled in from an AI draft.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractButton;
class QLabel;
class QLineEdit;
class PillLabel;
class QPushButton;

// Full-width box with the panel decoration.
class MtgPanel : public QFrame
{
    Q_OBJECT
public:
    explicit MtgPanel(int padding = 12, QWidget *parent = nullptr, const QColor &fill = {},
                      const QColor &border = {});
};

// White card, 16-px corners, line border.
class MtgCard : public QFrame
{
    Q_OBJECT
public:
    explicit MtgCard(int padding = 12, QWidget *parent = nullptr);
};

namespace mtg_kit {

// Label in colour on a 10 % tint, 25 % border, 4-px corners (the pill painter's).
PillLabel *pill(const QString &label, const QColor &color);
// Priority icon and "<label> priority" on a 10 % tint, fully rounded.
QWidget *priorityBadge(const QString &priorityCode);
// Flag icon and the campaign name in the priority colour, at most 220 px wide.
QWidget *campaignChip(const QString &name, const QString &priorityCode);
// Title in capitals (and a muted count 6 px after it).
QWidget *sectionHeader(const QString &title, const QVariant &count = {}, const QColor &color = {});
// Small capitals label with 6 px under it, above a form field.
QWidget *fieldLabel(const QString &text);
// 13-px muted icon and one elided line of muted text.
QWidget *meta(const QString &icon, const QString &text, int maxWidth);
// An MtgEmpty.
QWidget *empty(const QString &icon, const QString &title, const QString &message = {});
// KPI grid columns: n when width >= 180 n; otherwise 3 when width >= 330; else 2.
int kpiColumns(int tiles, int width);
// floor((width - (columns - 1) gap) / columns).
int kpiTileWidth(int tiles, int width, int gap);

} // namespace mtg_kit

// Centred empty state: the icon in a 48-px tinted disc, the title and, when given, the message.
class MtgEmpty : public QWidget
{
    Q_OBJECT
public:
    MtgEmpty(const QString &icon, const QString &title, const QString &message = {},
             QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &message = {});
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
};

// One choice of an MtgToggle.
struct MtgOption
{
    QVariant value;
    QString label;
    QString icon;
    QVariant count;
};

// Segmented control; a tap calls changed() with the segment's value, also when it is selected.
class MtgToggle : public QFrame
{
    Q_OBJECT
public:
    MtgToggle(const QList<MtgOption> &options, const QVariant &selected, bool expand = false,
              QWidget *parent = nullptr);
    void setSelected(const QVariant &value);
    QVariant selected() const { return m_selected; }
    QAbstractButton *segment(int index) const;
    int count() const { return m_buttons.size(); }

signals:
    void changed(const QVariant &value);

private:
    void restyle();
    QList<MtgOption> m_options;
    QList<QPushButton *> m_buttons;
    QVariant m_selected;
};

// Tappable 36-px box: icon and one line of text (muted while a placeholder).
class MtgPickerField : public QFrame
{
    Q_OBJECT
public:
    MtgPickerField(const QString &icon, const QString &text, bool placeholder,
                   QWidget *parent = nullptr);
    void setText(const QString &text, bool placeholder);
    QString text() const;
    bool isPlaceholder() const { return m_placeholder; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_text = nullptr;
    bool m_placeholder = true;
};

// 36-px search field with a search icon.
QLineEdit *mtgSearchField(const QString &hint, QWidget *parent = nullptr);

// Icon box, title over a muted subtitle, and Close (closes the enclosing sheet or dialog with no
// result).
class MtgSheetHeader : public QWidget
{
    Q_OBJECT
public:
    MtgSheetHeader(const QString &icon, const QString &title, const QString &subtitle,
                   QWidget *parent = nullptr);
signals:
    void closeRequested();
};

// Tappable KPI tile; value "–" when there is none; compact form puts the caption in a tooltip.
class MtgKpiTile : public QFrame
{
    Q_OBJECT
public:
    MtgKpiTile(const QString &icon, const QString &label, const QString &caption,
               const QVariant &value, const QColor &color, bool selected, bool compact = false,
               QWidget *parent = nullptr);
    QString valueText() const;
    void setValue(const QVariant &value);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle();
    QLabel *m_value = nullptr;
    QColor m_color;
    bool m_selected = false;
};

// Tiles in equal columns, wrapped into rows gap apart.
class MtgKpiGrid : public QWidget
{
    Q_OBJECT
public:
    explicit MtgKpiGrid(const QList<QWidget *> &tiles, int gap = 8, QWidget *parent = nullptr);
    int columns() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int width);
    int tallestTile(int tileWidth) const;
    QList<QWidget *> m_tiles;
    int m_gap = 8;
};

// What the AI notice reads of a draft.
struct AiNoticeDraft
{
    QString kind; // "meeting" or "followup"
    bool hasDate = false;
    bool hasHour = false;
    bool hasMinute = false;
    QStringList warnings;
    QList<QPair<QString, QString>> clashes; // title, scheduled time as the server wrote it
};

// The notice over a form filled in from an AI draft.
class CrmAiNotice : public QFrame
{
    Q_OBJECT
public:
    explicit CrmAiNotice(const AiNoticeDraft &draft, QWidget *parent = nullptr);
    // The amber lines, in order.
    static QStringList issueLines(const AiNoticeDraft &draft);
};
