#pragma once

// The application a screen benchmark runs in, and its figures from the command line.

#include "bench_support.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <cstdlib>

namespace bench {

// Offscreen unless a platform is asked for, styled as the app is.
class ScreenApp
{
public:
    // The platform is chosen before the application starts.
    ScreenApp(int &argc, char **argv) : m_app((offscreenUnlessSet(), argc), argv)
    {
        AppTheme::apply(m_app);
    }

private:
    QApplication m_app;
};

// The whole number at argv[index], or fallback when it is not given.
inline int argOr(int argc, char **argv, int index, int fallback)
{
    return argc > index ? std::atoi(argv[index]) : fallback;
}

} // namespace bench
