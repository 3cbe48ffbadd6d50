#include "features/performance/performance_routes.h"

#include "core/navigator.h"
#include "features/performance/screens/my_reviews_screen.h"
#include "features/performance/screens/team_performance_screen.h"

#include <QVariantMap>

void registerPerformanceRoutes(Navigator &navigator)
{
    using namespace performance_routes;
    navigator.registerRoute(teamPerformance(), [](const QVariantMap &) -> QWidget * {
        return new TeamPerformanceScreen;
    });
    navigator.registerRoute(myReviews(),
                            [](const QVariantMap &) -> QWidget * { return new MyReviewsScreen; });
}
