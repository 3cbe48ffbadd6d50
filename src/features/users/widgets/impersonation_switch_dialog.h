#pragma once

// "Sign in as …": in which of the person's portals to open the account, and why.

#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/users/models/impersonation_records.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class ImpersonationPortalOption;

// The answer of the dialog: the chosen portal and the trimmed reason.
struct ImpersonationSwitchChoice
{
    QString portal;
    QString reason;
};

class ImpersonationSwitchDialog : public WfFormDialog
{
    Q_OBJECT
public:
    static constexpr int kReasonMax = 200;

    explicit ImpersonationSwitchDialog(const ImpersonationUser &person, QWidget *parent = nullptr);

    // Shows the dialog over context; none on "Cancel", Escape or a click beside it.
    static QCoro::Task<std::optional<ImpersonationSwitchChoice>> ask(QWidget *context,
                                                                     ImpersonationUser person);

    // The person's portals, CRM, HRMS and LMS first, then the others.
    static QStringList offeredPortals(const ImpersonationUser &person);

    QStringList portals() const { return m_portals; }
    QString selectedPortal() const { return m_portal; }
    void selectPortal(const QString &portal);
    QLineEdit *reasonEdit() const { return m_reason; }
    // The choice "Open account" gives: a portal and a reason that is not blank.
    std::optional<ImpersonationSwitchChoice> choice() const;

private:
    void sync();

    QStringList m_portals;
    QString m_portal;
    QLineEdit *m_reason = nullptr;
    QList<ImpersonationPortalOption *> m_options;
};

// One portal to open the account in: radio mark, tag, role, icon.
class ImpersonationPortalOption : public QWidget
{
    Q_OBJECT
public:
    ImpersonationPortalOption(const QString &portal, const QString &role,
                              std::function<void()> onSelect, QWidget *parent = nullptr);
    QString portal() const { return m_portal; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_portal;
    bool m_selected = false;
    std::function<void()> m_onSelect;
    class QLabel *m_radio = nullptr;
};
