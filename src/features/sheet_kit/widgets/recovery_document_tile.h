#pragma once

#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <functional>
#include <optional>

class QVBoxLayout;

// One required document of a case: its status, its file (picked, stored or none) with
// Upload / Replace / Remove, further files, "Add more files", and the screen's footer.
class RecoveryDocumentTile : public QFrame
{
    Q_OBJECT
public:
    struct Params
    {
        QString title{};
        std::optional<QString> pickedName{}; // picked now, not yet uploaded
        QString storedName{};                // on record; empty when none
        QList<RecoveryTileFile> extraFiles{};
        std::optional<QString> preparedBy{}; // set when the firm prepares it (may be empty)
        bool storedLocked = false;
        bool enabled = true; // false: every action but opening files is inert
        std::function<void()> onPick{};
        std::function<void()> onOpenStored{};
        std::function<void()> onRemovePicked{};
        std::function<void()> onAddMore{};
    };

    enum class StatusKind { Prepared, Ready, OnFile, NotUploaded };
    struct Status
    {
        StatusKind kind{};
        QString text{}; // with " · N files" when it holds more than one file
        QColor color{};
        QString icon{};
    };
    static Status statusOf(const Params &params);

    // footer: shown under a thin rule at the bottom; the tile takes ownership.
    explicit RecoveryDocumentTile(Params params, QWidget *footer = nullptr,
                                  QWidget *parent = nullptr);
    // Redraws the tile with new parameters; the footer stays.
    void setParams(Params params);
    const Params &params() const { return m_params; }
    QString statusText() const;

private:
    void rebuild();

    Params m_params;
    QWidget *m_footer = nullptr;
    QWidget *m_inner = nullptr;
    QVBoxLayout *m_column = nullptr;
};
