#pragma once

#include <QList>
#include <QPair>
#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVariantAnimation;
class RecoveryTapArea;

// A segmented toggle over keys of any type (texts, true/false): one segment per option, the
// selected one on a white pill. Tapping another segment reports its key; the owner then shows
// the new value with setValue. Without onChanged no segment responds.
class RecoveryToggle : public QWidget
{
    Q_OBJECT
public:
    using Options = QList<QPair<QVariant, QString>>;
    using ChangeHandler = std::function<void(const QVariant &)>;

    RecoveryToggle(const QVariant &value, const Options &options, ChangeHandler onChanged = {},
                   QWidget *parent = nullptr);

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    int count() const { return static_cast<int>(m_segments.size()); }
    QAbstractButton *segment(int index) const;
    // The index of the selected segment; -1 when value is not among the options.
    int selectedIndex() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF targetPill() const;
    void refresh(bool animate);

    QVariant m_value;
    Options m_options;
    ChangeHandler m_onChanged;
    QList<RecoveryTapArea *> m_segments;
    QVariantAnimation *m_animation = nullptr;
    QRectF m_pill;
};
