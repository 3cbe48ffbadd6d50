#pragma once

class QString;

namespace norvane::test {

// Whether a message is the offscreen platform saying it lacks a feature (a shown window's size
// limits, raise, keyboard grab, font features): no application fault, and a real desktop
// platform answers those calls silently. False on any other platform.
bool isPlatformNoise(const QString &message);

} // namespace norvane::test
