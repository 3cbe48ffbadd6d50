#pragma once

// The leave register as cards, for content columns narrower than the table needs: one white
// panel, a card per row with dividers between them; a tap on a card reports its row.

#include <QFrame>

#include <functional>

class LeaveRegisterModel;
class QListView;
struct LeaveRegisterRow;

class LeaveRegisterCards : public QFrame
{
    Q_OBJECT
public:
    // showStatus: each card carries its status chip (the register shows every status).
    LeaveRegisterCards(LeaveRegisterModel *model, bool showStatus,
                       std::function<void(const LeaveRegisterRow &)> onOpen,
                       QWidget *parent = nullptr);

    QListView *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QListView *m_list = nullptr;
};
