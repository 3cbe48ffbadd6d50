/*
 * Runs a paint routine on a device whose engine keeps the text items and discards all other
 * drawing. QPainter asks the device for its engine and size, the engine collects the texts, and
 * paintedTexts returns them once the painter is gone.
 */
#include "support/painted_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace {

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating missing ones by other drawing calls.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Must be true, or the painter would not become active and no text would arrive.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    // One entry for each text item, so a string the painter splits up gives several.
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Pixels to millimetres at 96 dpi, 25.4 / 96 in whole numbers: 800 pixels give 211.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The ratio of 1 again, in the fixed-point form Qt reads for fractional ratios.
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const but must hand out a pointer the painter can write
    // through.
    mutable RecordingEngine m_engine;
};

} // namespace

namespace norvane::test {

QStringList paintedTexts(const std::function<void(QPainter *)> &paint, QSize size)
{
    RecordingDevice device(size);
    {
        // The inner scope ends the painter before the texts are read and before the device is
        // destroyed.
        QPainter painter(&device);
        paint(&painter);
    }
    return device.texts();
}

} // namespace norvane::test
