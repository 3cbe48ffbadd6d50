#pragma once

// The file slot of the HRMS upload forms: an upload tile while nothing is picked, else the
// picked file with "Change" and "Remove". The screen does the picking and the checking; the
// hint tells the user its rule.

#include "features/hrms_client/models/picked_file.h"

#include <QWidget>

#include <functional>
#include <optional>

class HrmsFilePickPanel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<PickedFile> file;
        std::function<void()> onBrowse;
        std::function<void()> onRemove;
        QString hint;
        QString title = QStringLiteral("Choose a document");
    };

    explicit HrmsFilePickPanel(const Options &options, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Options m_options;
};
