#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPropertyAnimation;
class QPushButton;

// The portal toggle of the login card: a rounded track with three equal segments "CRM", "LMS"
// and "HRMS"; the selected one sits on a white pill that slides to a newly selected segment.
// Segments are named "portal" + label ("portalCRM").
class PortalToggle : public QWidget
{
    Q_OBJECT
public:
    explicit PortalToggle(QWidget *parent = nullptr);

    static QStringList portals();

    QString selected() const { return m_selected; }
    // Shows label as the selected segment; the pill slides there when animate is set.
    void setSelected(const QString &label, bool animate = true);

signals:
    // A segment was clicked; label is exactly the portal value the sign-in sends.
    void segmentClicked(const QString &label);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect pillRect(const QString &label) const;

    QList<QPushButton *> m_segments;
    QWidget *m_pill = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    QString m_selected;
};
