#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/dock_control.h"

// A pinned destination in the palette's "QUICK ACCESS" row: its icon above its name.
class PalettePinChip : public DockControl
{
    Q_OBJECT
public:
    PalettePinChip(const QString &icon, const QString &label, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_label;
    DockTheme m_theme = DockTheme::light();
};
