#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A rounded square of the tint at 10 % (border at 16 %) holding an icon at half its size.
class AssetIconTile : public QWidget
{
    Q_OBJECT
public:
    AssetIconTile(const QString &icon, const QColor &tint, int size, QWidget *parent = nullptr);
    QString iconName() const { return m_icon; }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_tint;
    int m_size;
};
