#pragma once

// The page frame the client, associate and introducer master forms share: a 48-high bar (back,
// title and, in entry mode, the reject and save buttons) over the loaded-state view of the form
// in a scroll area. In entry mode a leave guard over the scroll area asks before Back drops
// typing (the form is rebuilt by width: the page calls watch() for each new form).

#include "features/clients/widgets/onboarding_reject_button.h"

#include <QString>
#include <functional>

class LeaveGuard;
class LoadedStateView;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

struct MasterFormFrame
{
    QLabel *title = nullptr;
    OnboardingRejectButton *reject = nullptr; // entry mode only
    QPushButton *save = nullptr;              // entry mode only
    LoadedStateView *state = nullptr;
    QScrollArea *scroll = nullptr;
    LeaveGuard *leave = nullptr; // entry mode only
};

struct MasterFormFrameSetup
{
    QString title;
    QString loadingText;
    bool reviewMode = false;
    bool greenSave = true; // false: the Save button keeps the plain button look
    OnboardingRejectButton::Reject reject;
    // Runs when Back closes the page (after the leave guard let it), before the route closes.
    std::function<void()> onClose;
    std::function<void()> onSave;
};

// Builds the frame into page's column.
MasterFormFrame buildMasterFormFrame(QWidget *page, QVBoxLayout *column,
                                     const MasterFormFrameSetup &setup);

// Width rules of the master forms: two section columns from 900 wide, two fields to a row when
// a card is at least 640 wide.
namespace master_form_width {
int sideMargin(int width);
bool pairsSections(int width);
bool twoColumns(int width);
// 0 to 3: changes when either rule flips, so the form is rebuilt only then.
int widthClass(int width);
} // namespace master_form_width
