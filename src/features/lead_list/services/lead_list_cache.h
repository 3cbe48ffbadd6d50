#pragma once

// The leads a "My Leads" screen last held, kept in memory for the whole run so that a
// reopened screen shows them at once. It belongs to one user name and LMS role (the key
// "user|role"); another key never reads it, and every sign-out or new sign-in empties it.
// Nothing is written to disk.

#include "features/lead_list/models/lead_record.h"

#include <QList>
#include <QString>

struct Lead;

class LeadListCache
{
public:
    LeadListCache() = delete;

    static QString key();
    // The cached leads, each decoded.
    static QList<Lead> leads();
    // The cached leads when they belong to key and there are any; empty otherwise.
    static LeadRecords recordsFor(const QString &key);
    static void store(const QString &key, LeadRecords records);
    static void clear();
};
