#pragma once

// A lead as the "My Leads" list holds it: only what the list shows, sorts and filters on
// (LeadRowKeys), and the lead's JSON object as text (the answer's bytes, compressed a few dozen
// leads together), decoded into the whole Lead only when one lead is read (opened, painted,
// changed). A large book holds no Lead per row.

#include "features/lead_list/models/lead_row_keys.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;
struct Lead;
struct LeadRecord;

// Records are shared, never changed: a changed lead gets a new one, and a list of records is
// copied without copying their texts. Records are held in parts (a read answer's few hundred,
// or one made from a lead), each one allocation for its records, one text for their bytes and
// one for their contacts; a pointer to one keeps its part.
using LeadRecordPtr = std::shared_ptr<const LeadRecord>;
using LeadRecords = std::vector<LeadRecordPtr>;

struct LeadRecord
{
    LeadRecord() = default;
    // A record points into its part's texts: it never leaves its part.
    LeadRecord(const LeadRecord &) = delete;
    LeadRecord &operator=(const LeadRecord &) = delete;
    LeadRecord(LeadRecord &&) = default;
    LeadRecord &operator=(LeadRecord &&) = default;

    LeadRowKeys keys;
    // One JSON object, as Lead::fromJson reads it, in the text of the record's part. Plain:
    // the bytes [at, at + size) of text. Packed (the records of a read answer): text holds
    // blocks of a few dozen leads' bytes one after the other, each compressed (zlib); this
    // lead's block is [blockAt, blockAt + blockSize) of text, and its bytes are
    // [at, at + size) of the block unpacked.
    const QByteArray *text = nullptr;
    quint32 at = 0;
    quint32 size = 0;
    quint32 blockAt = 0;
    quint32 blockSize = 0; // 0 when plain
    bool packed() const { return blockSize > 0; }
    // A hash of the lead's bytes, for finding a record by its bytes without unpacking it.
    quint32 hash = 0;

    // The lead's bytes; a packed record's block is unpacked once for the blocks a thread read
    // lately. Safe on any thread.
    QByteArray json() const;
    // A record of its own (a part of one, plain) for lead.
    static LeadRecordPtr of(const Lead &lead);
    // The whole lead; a record whose text no longer reads (never one made here) gives a lead
    // with the id alone.
    Lead lead() const;
};

namespace lead_records {

struct Read
{
    LeadRecords records;
    int skipped = 0; // not objects, or unreadable as leads
};

// A list answer read as its bytes arrive, so that it is never held whole: the leads are
// copied out of the bytes fed, a few hundred at a time, and each such part is read into
// records on pool (the global one when null) while more bytes come. A malformed lead is left
// out and counted. Call LeadListModel::prepareCatalogue() on the UI thread first.
// shown: the records on screen. A lead whose bytes are those of a shown record takes that
// record as it is, its bytes dropped as they arrive (a changed lead never does); unless most
// leads (three in four) kept theirs, the kept ones are copied, so that the records never hold
// the earlier answer's texts beside this one's.
class Stream
{
public:
    explicit Stream(LeadRecords shown = {}, QThreadPool *pool = nullptr);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // The shown records are given later, from another thread (giveShown()): the first
    // feed() waits for them, and reads without them once it waited 5 s.
    void expectShown();
    void giveShown(LeadRecords shown);
    // The next bytes of the answer, in order; one thread at a time.
    void feed(QByteArrayView bytes);
    // The records, once every byte was fed; none when the bytes are not one JSON array (cut
    // short, broken or of another shape). Reads the parts not started yet on this thread and
    // waits for the others; call once, on any thread (a worker of pool too).
    std::optional<Read> finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

// The leads of a whole answer, as a Stream fed body at once reads them. Safe on any thread.
std::optional<Read> read(const QByteArray &body, QThreadPool *pool = nullptr,
                         const LeadRecords &shown = {});
// The records of leads, in order.
LeadRecords of(const QList<Lead> &leads, QThreadPool *pool = nullptr);
// The leads of records, in order.
QList<Lead> leadsOf(const LeadRecords &records);

} // namespace lead_records
