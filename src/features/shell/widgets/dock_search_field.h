#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/dock_control.h"

// The side rail's search button that opens the command palette: a search icon and
// "Search menu…" when the rail is wide, the icon alone when it is narrow.
class DockSearchField : public DockControl
{
    Q_OBJECT
public:
    explicit DockSearchField(QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    static QString placeholderText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_expanded = false;
    DockTheme m_theme = DockTheme::light();
};
