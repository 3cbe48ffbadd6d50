#pragma once

#include <QPushButton>

class QVariantAnimation;
class Spinner;

// "Sign In": full width in the brand blue. While loading it is disabled and shows a small
// white progress ring instead of its label. shimmer() passes a light band over it once.
class SignInButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SignInButton(QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    void shimmer(int durationMs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Spinner *m_spinner = nullptr;
    QVariantAnimation *m_shimmer = nullptr;
    qreal m_shimmerPos = -1.0;
    bool m_loading = false;
};
