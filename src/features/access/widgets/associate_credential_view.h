#pragma once

#include <QListView>

// The associate cards: avatar, name, code, e-mail and mobile, the "Email", "Mobile" and
// "Login ID" boxes, an "Edit" button and the copy buttons, painted from
// AssociateCredentialModel.
class AssociateCredentialView : public QListView
{
    Q_OBJECT
public:
    enum class Part { None, Edit, CopyEmail, CopyMobile, CopyLogin };

    explicit AssociateCredentialView(QWidget *parent = nullptr);
    // The area of a card's button in viewport coordinates.
    QRect partRect(const QModelIndex &index, Part part) const;

signals:
    void editRequested(int row);
    void copyRequested(int row, Part part);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_stacked = false;
};
