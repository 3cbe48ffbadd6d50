/*
 * Marks library symbols for export while building it, for import elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(NORVANE_PLATFORM_BUILD)
#define NORVANE_PLATFORM_EXPORT Q_DECL_EXPORT
#else
#define NORVANE_PLATFORM_EXPORT Q_DECL_IMPORT
#endif
