// Record boundaries on a byte stream and the range check of received records.
#include "LinkTestSupport.h"

#include "WvSocket/WvWorkRecordStream.h"

#include "WvUtil/WvImager.h"

#include "platform/ctime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using linktest::PeerRecord;

// Record k starts at byte 96 * k, since the serialized records follow each other with nothing in
// between. The tests compare against a fresh PeerRecord(k), so the same k has to give an equal
// record every time.
std::vector<std::uint8_t> Wire(int count)
{
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < count; ++k) {
        const auto record = PeerRecord(k).Serialize();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Every way of cutting the same bytes gives the same records.
TEST(WorkRecordStream, CutsAnywhereGiveTheSameRecords)
{
    const std::vector<std::uint8_t> wire = Wire(5);
    // A record is 96 bytes. Pieces of 95 and 97 move the cut by one byte per piece, 191 stops one
    // byte short of two records, and 480 hands over all five in one Feed.
    for (std::size_t piece : {1u, 7u, 95u, 96u, 97u, 191u, 480u}) {
        WvWorkRecordStream stream;
        std::vector<tagWvParmWork> got;
        for (std::size_t at = 0; at < wire.size(); at += piece) {
            // The last piece may be shorter: with 191 the cuts fall at 0, 191 and 382, which
            // leaves 98 bytes.
            const std::size_t length = std::min(piece, wire.size() - at);
            stream.Feed(wire.data() + at, length,
                        [&](const std::uint8_t* record) { got.push_back(tagWvParmWork::Deserialize(record)); });
        }
        // This has to stop the test on a short count, because the loop below indexes got[0] to
        // got[4].
        ASSERT_EQ(got.size(), 5u) << piece;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(got[static_cast<std::size_t>(k)], PeerRecord(k)) << "piece " << piece;
        EXPECT_EQ(stream.Pending(), 0u);
    }
}

TEST(WorkRecordStream, ATailWaitsAndIsDroppedOnReset)
{
    const std::vector<std::uint8_t> wire = Wire(2);
    WvWorkRecordStream stream;
    int delivered = 0;
    // 100 bytes are one record of 96 and the first 4 bytes of the next, so the callback runs once
    // and 4 bytes stay pending.
    stream.Feed(wire.data(), 100, [&](const std::uint8_t*) { ++delivered; });
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(stream.Pending(), 4u);
    // Reset returns how many bytes it dropped. If they stayed, the next record would be put
    // together from these 4 bytes and the first 92 of the new connection.
    EXPECT_EQ(stream.Reset(), 4u);
    // The next connection starts on a record boundary.
    stream.Feed(wire.data(), 96, [&](const std::uint8_t* record) {
        EXPECT_EQ(tagWvParmWork::Deserialize(record), PeerRecord(0));
        ++delivered;
    });
    // The comparison inside the callback proves nothing if the callback never runs; the count
    // shows that it did.
    EXPECT_EQ(delivered, 2);
}

TEST(WorkRecordCheck, FieldsOutOfRangeAreNamed)
{
    // spoil changes a good record in place, and a null reason means that the check must accept the
    // result.
    struct Case {
        void (*spoil)(tagWvParmWork&);
        const char* reason;
    };
    // A window is judged by start plus edge. INT_MAX - 10 + 100 passes INT_MAX by 90 and counts as
    // overflow, while INT_MAX + 0 still fits an int and fails only against the grid.
    const Case cases[] = {
        {[](tagWvParmWork&) {}, nullptr},
        {[](tagWvParmWork& w) { w.processGroup = w.processId = w.processMode = -1; }, nullptr},
        {[](tagWvParmWork& w) { w.serverIndex = 2; }, "server index out of range"},
        {[](tagWvParmWork& w) { w.serverIndex = -1; }, "server index out of range"},
        {[](tagWvParmWork& w) { w.port = 65536; }, "port out of range"},
        {[](tagWvParmWork& w) { w.rowEdge = -5; }, "negative image window"},
        {[](tagWvParmWork& w) { w.colStart = -1; }, "negative image window"},
        // The grid's last row and column are inside it, one more is not.
        {[](tagWvParmWork& w) { w.rowStart = 0, w.rowEdge = WvImager::kGridRows; }, nullptr},
        {[](tagWvParmWork& w) { w.colStart = 1, w.colEdge = WvImager::kGridColumns - 1; }, nullptr},
        {[](tagWvParmWork& w) { w.rowStart = 1, w.rowEdge = WvImager::kGridRows; }, "image window leaves the grid"},
        {[](tagWvParmWork& w) { w.colStart = WvImager::kGridColumns, w.colEdge = 1; }, "image window leaves the grid"},
        {[](tagWvParmWork& w) { w.rowStart = INT_MAX - 10, w.rowEdge = 100; }, "image window overflows"},
        {[](tagWvParmWork& w) { w.colStart = INT_MAX, w.colEdge = INT_MAX; }, "image window overflows"},
        {[](tagWvParmWork& w) { w.rowStart = INT_MAX, w.rowEdge = 0; }, "image window leaves the grid"},
        {[](tagWvParmWork& w) { w.dataTime = 0; }, nullptr},
        {[](tagWvParmWork& w) { w.dataTime = CTime::kLastTime; }, nullptr},
        {[](tagWvParmWork& w) { w.dataTime = -1; }, "data time out of range"},
        {[](tagWvParmWork& w) { w.dataTime = CTime::kLastTime + 1; }, "data time out of range"},
        {[](tagWvParmWork& w) { w.dataTime = INT64_MIN; }, "data time out of range"},
        {[](tagWvParmWork& w) { w.processGroup = 3; }, "unknown process group"},
        {[](tagWvParmWork& w) { w.processId = 15; }, "unknown process"},
        {[](tagWvParmWork& w) { w.processMode = -2; }, "unknown process mode"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case starts from a new record, so a field spoiled by one row cannot decide the
        // result of the next.
        tagWvParmWork work = PeerRecord(3);
        c.spoil(work);
        const char* reason = WvCheckWorkRecord(work);
        if (c.reason == nullptr)
            EXPECT_EQ(reason, nullptr) << "case " << i;
        else
            EXPECT_STREQ(reason, c.reason) << "case " << i;
    }
}

}  // namespace
