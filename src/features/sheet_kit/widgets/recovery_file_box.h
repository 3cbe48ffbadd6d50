#pragma once

// File slots of the recovery sheets: one file (RecoveryFileBox), several files of one slot
// (RecoveryFileList) and the "Saved" mark of a file that may not be replaced. File names from
// outside are shown as plain names.

#include <QFrame>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

// A lock and the word "Saved": the stored file cannot be replaced or removed.
class RecoverySavedLock : public QWidget
{
    Q_OBJECT
public:
    explicit RecoverySavedLock(QWidget *parent = nullptr);
};

// One file slot inside a field box: paperclip, the file (picked name, else the stored name as
// a link, else "No file chosen"), "View", "Remove" for a picked file, then "Saved" for a
// locked stored file or "Choose" / "Change".
class RecoveryFileBox : public QFrame
{
    Q_OBJECT
public:
    struct Params
    {
        QString pickedName{}; // a file picked on the screen, not yet uploaded
        QString storedName{}; // the file on record
        std::function<void()> onPick{};
        std::function<void()> onOpenStored{};
        std::function<void()> onViewPicked{};
        std::function<void()> onRemove{};
        bool locked = false;
        bool enabled = true; // false: Choose/Change and Remove are inert
    };

    explicit RecoveryFileBox(Params params, QWidget *parent = nullptr);
    // Redraws the slot with new parameters.
    void setParams(Params params);
    const Params &params() const { return m_params; }

    // The name shown (plain), or "No file chosen".
    QString shownName() const;

private:
    void rebuild();

    Params m_params;
    QWidget *m_inner = nullptr;
};

// Several files of one slot: one chip per name (opens it; a close mark removes it while
// enabled) and an add button.
class RecoveryFileList : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QStringList names{};
        std::function<void()> onAdd{};
        std::function<void(int)> onRemove{};
        std::function<void(int)> onView{};
        bool enabled = true;
        std::optional<QString> addLabel{}; // else "Attach files" / "Attach more"
    };

    explicit RecoveryFileList(Params params, QWidget *parent = nullptr);
    void setParams(Params params);
    const Params &params() const { return m_params; }
    QAbstractButton *addButton() const { return m_add; }

private:
    void rebuild();

    Params m_params;
    QAbstractButton *m_add = nullptr;
};
