#include "features/recovery_tracking/widgets/tracking_load_state.h"

#include "core/widgets/error_retry_block.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QStackedWidget>

namespace tracking_load_state {

bool show(QStackedWidget *body, QPointer<QWidget> &errorBlock, QWidget *loader, bool loading,
          const std::optional<QString> &error, const QString &name, std::function<void()> retry)
{
    if (errorBlock) {
        body->removeWidget(errorBlock);
        errorBlock->setParent(nullptr);
        errorBlock->deleteLater();
    }
    if (loading) {
        body->setCurrentWidget(loader);
        return true;
    }
    if (error) {
        errorBlock = recovery_form_widgets::recoveryLoadError(*error, std::move(retry));
        errorBlock->setObjectName(name);
        body->addWidget(errorBlock);
        body->setCurrentWidget(errorBlock);
        return true;
    }
    return false;
}

} // namespace tracking_load_state
