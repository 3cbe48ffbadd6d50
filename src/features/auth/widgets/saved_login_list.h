#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

// The user names of the saved logins as a list model. It never holds a password.
class SavedLoginModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setUsernames(const QStringList &usernames);
    QStringList usernames() const { return m_usernames; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_usernames;
};

// The saved-login suggestions under the e-mail field: one dense row per saved login with a
// person icon, the user name and a small remove button ("Remove saved login").
class SavedLoginList : public QListView
{
    Q_OBJECT
public:
    explicit SavedLoginList(QWidget *parent = nullptr);

    SavedLoginModel *savedLogins() const { return m_model; }
    // Where the remove button of a row sits, in viewport coordinates.
    QRect removeButtonRect(int row) const;

    QSize sizeHint() const override;

signals:
    void picked(int row);
    void removeRequested(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    SavedLoginModel *m_model = nullptr;
    QPersistentModelIndex m_pressed;
};
