/*
 * Gives the meeting colours and turns packed colours into style sheet text.
 */
#include "features/lead_followups/widgets/followup_look.h"

namespace followup_look {

QRgb meetingColor(followup_insights::MeetingState s)
{
    // Indexed by the enum's numeric value, so these seven entries have to keep the order of
    // MeetingState.
    static const QRgb colors[] = {0xFFDB2777, 0xFF00B853, 0xFF004B93, 0xFFDC2626,
                                  0xFF0F766E, 0xFF64748B, 0xFF94A3B8};
    return colors[static_cast<int>(s)];
}

QString rgba(QRgb c, double alpha)
{
    const QColor q = QColor::fromRgb(c);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(q.red()).arg(q.green()).arg(q.blue()).arg(alpha);
}

QString hex(QRgb c)
{
    return QColor::fromRgb(c).name();
}

} // namespace followup_look
