#pragma once

// The lists of a super-user screen under their loaded state: a column of the screen's toolbar
// over a host layout the list goes in. The state outlives the page the screen rebuilds around
// it on every render.

#include <QPointer>
#include <QString>

#include <functional>

class AssetSearchField;
class HeaderIconButton;
class LoadedStateView;
class QVBoxLayout;
class QWidget;
class WorkforceScaffold;

class UserListHost
{
public:
    // The state is the owner's, hidden; its Retry runs retry.
    UserListHost(QWidget *owner, const QString &emptyText, std::function<void()> retry);

    LoadedStateView *state() const { return m_state; }
    // Before a render: the state hidden back under the owner, then UserUi::takePage.
    bool takePage(QPointer<WorkforceScaffold> &page, AssetSearchField *search);
    // The column anew: the toolbar built once it is emptied, over an empty host (returned for
    // the list).
    QVBoxLayout *restack(const std::function<QWidget *()> &toolbar);
    // The header's Reload.
    HeaderIconButton *reloadButton(bool enabled, std::function<void()> reload) const;
    // Centred at most 1440 wide once the owner is wider than 1472; else 16 a side.
    int sideMargin() const;
    int innerWidth() const;

private:
    QWidget *m_owner = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_column = nullptr;
};
