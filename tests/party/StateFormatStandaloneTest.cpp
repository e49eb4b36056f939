// Standalone bsnes's state files and archives and Mesen 2's states, real and
// built: the block is found where the cartridge wrote its marker, and a save
// changes those 384 bytes in the decoded data, keeps every other part of the
// file as it was and packs the changed part the way it came.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "party/formats/StateFormat.h"
#include "tests/support/StandaloneStateFixtures.h"

namespace brindlemoor {
namespace {

using namespace testing;

constexpr std::size_t kBlockInSerializer = 0x9C57;
constexpr std::size_t kBlockInMesenEntries = 0x9C17;

ByteVector withBlockAt(ByteVector data, std::size_t at, const BlockBytes& block) {
    std::copy(block.begin(), block.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    return data;
}

// How many bytes of `after` are not in the prefix and suffix it shares with
// `before`.
std::size_t changedStretch(const ByteVector& before, const ByteVector& after) {
    const std::size_t most = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < most && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < most - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    return after.size() - prefix - suffix;
}

// The state file's serializer differs only in the block, and the preview and
// header keep their bytes; the coding changes only around the block.
void expectOnlyTheBlockChanged(const ByteVector& before, const ByteVector& after,
                               const BlockBytes& block) {
    const StateFileParts was = stateFilePartsOf(before);
    const StateFileParts is = stateFilePartsOf(after);
    EXPECT_TRUE(std::equal(was.header.begin(), was.header.begin() + 4, is.header.begin()));
    EXPECT_TRUE(std::equal(was.header.begin() + 8, was.header.end(), is.header.begin() + 8));
    EXPECT_EQ(is.codedPreview, was.codedPreview);
    EXPECT_EQ(rleDecodeIndependently(is.codedSerializer),
              withBlockAt(rleDecodeIndependently(was.codedSerializer), kBlockInSerializer, block));
    // The block, and at most a packet of 131 on either side, coded anew.
    EXPECT_LE(changedStretch(was.codedSerializer, is.codedSerializer), 384u + 2 * 131 + 16);
}

ByteVector realStateFile() {
    return readStateFixture("bsnes-115-slot-1.bst");
}

TEST(BsnesStateFile, TheBlockIsTheCartridgesMarker) {
    const ByteVector file = realStateFile();
    ASSERT_TRUE(needsDecoding(std::span(file).first(kFormatHeadSize)));
    const DecodedState state = decodeState(file);
    EXPECT_EQ(state.block(), cartridgeMarker(1));
    EXPECT_EQ(state.description(), "a bsnes v115 state, in a bsnes state file");
    EXPECT_FALSE(state.inPlace());
    EXPECT_TRUE(listStates(file).empty());
}

TEST(BsnesStateFile, ASaveChangesOnlyTheBlockAndRecodesOnlyAroundIt) {
    const ByteVector file = realStateFile();
    const ByteVector saved = decodeState(file).withBlock(cartridgeMarker(2));
    expectOnlyTheBlockChanged(file, saved, cartridgeMarker(2));

    const DecodedState again = decodeState(saved);
    EXPECT_EQ(again.block(), cartridgeMarker(2));
    EXPECT_EQ(again.withBlock(cartridgeMarker(2)), saved);
    EXPECT_EQ(again.withBlock(cartridgeMarker(1)), decodeState(file).withBlock(cartridgeMarker(1)));
}

// bsnes decodes any packets; a file coded otherwise than bsnes codes it, and
// one saved before the first frame (no preview), read and save alike.
TEST(BsnesStateFile, OtherCodingsAndAnEmptyPreviewAreRead) {
    const ByteVector serializer = serializerOf(realStateFile());
    const ByteVector preview = stateFilePartsOf(realStateFile()).codedPreview;
    for (const ByteVector& file : {stateFileOf(serializer, preview), stateFileOf(serializer, {})}) {
        const DecodedState state = decodeState(file);
        EXPECT_EQ(state.block(), cartridgeMarker(1));
        expectOnlyTheBlockChanged(file, state.withBlock(cartridgeMarker(2)), cartridgeMarker(2));
    }
}

// A block that lies across runs of repeated bytes, recoded: the runs around it
// stay runs.
TEST(BsnesStateFile, ABlockAmongRunsIsRecodedAndTheRunsKept) {
    ByteVector serializer = serializerOf(realStateFile());
    std::fill_n(serializer.begin() + kBlockInSerializer - 500, 1400, 0x00);
    ByteVector file = stateFileOf(serializer, {});
    // Code the zeros as bsnes would, in runs: decode the literal file and save
    // zeros, which the encoder packs as runs.
    BlockBytes zeros{};
    file = decodeState(file).withBlock(zeros);
    const std::size_t literalSize = stateFileOf(serializer, {}).size();
    EXPECT_LT(file.size(), literalSize);  // the zeros of the block went into runs

    for (const BlockBytes& block : {cartridgeMarker(2), zeros}) {
        const ByteVector saved = decodeState(file).withBlock(block);
        expectOnlyTheBlockChanged(file, saved, block);
        EXPECT_EQ(decodeState(saved).block(), block);
    }
}

ByteVector realArchive() {
    return readStateFixture("bsnes-115-slots-1-2.bsz");
}

TEST(BsnesArchive, ListsItsStatesInItsOrderAndDecodesEachByName) {
    const ByteVector file = realArchive();
    ASSERT_TRUE(needsDecoding(std::span(file).first(kFormatHeadSize)));
    EXPECT_EQ(listStates(file), (std::vector<std::string>{"Quick/Slot 1", "Quick/Slot 2"}));
    for (const std::string name : {"Quick/Slot 1", "Quick/Slot 2"}) {
        const DecodedState state = decodeState(file, name);
        EXPECT_EQ(state.block(), cartridgeMarker(1));
        EXPECT_EQ(state.description(),
                  "a bsnes v115 state, in a bsnes state file of a bsnes state archive");
        EXPECT_FALSE(state.inPlace());
    }
}

TEST(BsnesArchive, TheOrderIsTheArchivesAndUndoIsAState) {
    const ByteVector state = realStateFile();
    const ByteVector file = storedZipOf(
        {{"Quick/Slot 2.bst", state}, {"Quick/Undo.bst", state}, {"Quick/Slot 1.bst", state}});
    EXPECT_EQ(listStates(file),
              (std::vector<std::string>{"Quick/Slot 2", "Quick/Undo", "Quick/Slot 1"}));
    EXPECT_EQ(decodeState(file, "Quick/Undo").block(), cartridgeMarker(1));
}

// The archive is laid out as bsnes writes it, so building it again from its
// entries gives its bytes: the saved one must be that with only the chosen
// entry's data replaced, its CRC-32, sizes and the offsets after it following.
TEST(BsnesArchive, ASaveRewritesOnlyTheChosenEntry) {
    const ByteVector file = realArchive();
    const std::vector<ZipMember> members = zipMembersOf(file);
    ASSERT_EQ(storedZipOf(members), file);

    for (std::size_t chosen = 0; chosen < members.size(); ++chosen) {
        const std::string name = members[chosen].name.substr(0, members[chosen].name.size() - 4);
        const ByteVector saved = decodeState(file, name).withBlock(cartridgeMarker(2));

        const std::vector<ZipMember> after = zipMembersOf(saved);
        ASSERT_EQ(after.size(), members.size());
        expectOnlyTheBlockChanged(members[chosen].data, after[chosen].data, cartridgeMarker(2));
        std::vector<ZipMember> expected = members;
        expected[chosen].data = after[chosen].data;
        EXPECT_EQ(saved, storedZipOf(expected)) << name;

        const DecodedState again = decodeState(saved, name);
        EXPECT_EQ(again.block(), cartridgeMarker(2));
        EXPECT_EQ(again.withBlock(cartridgeMarker(2)), saved);
        EXPECT_EQ(decodeState(saved, members[1 - chosen].name.substr(0, 12)).block(),
                  cartridgeMarker(1));
    }
}

TEST(BsnesArchive, OneStateOpensWithoutAName) {
    const ByteVector file = storedZipOf({{"Quick/Slot 3.bst", realStateFile()}});
    EXPECT_EQ(listStates(file), std::vector<std::string>{"Quick/Slot 3"});
    EXPECT_EQ(decodeState(file).block(), cartridgeMarker(1));
    EXPECT_EQ(decodeState(file, "Quick/Slot 3").block(), cartridgeMarker(1));
}

struct NameRefusal {
    const char* name;
    ByteVector file;
    std::string entry;
    const char* clause;
};

TEST(BsnesArchive, ANameThatChoosesNothingIsRefused) {
    const NameRefusal refusals[] = {
        {"SeveralAndNoName", realArchive(), "",
         "it is a bsnes state archive of 2 states, and none was chosen"},
        {"NameNoLongerThere", realArchive(), "Quick/Slot 3",
         "it is a bsnes state archive that no longer holds the state \"Quick/Slot 3\""},
        {"NameWithItsSuffix", realArchive(), "Quick/Slot 1.bst",
         "it is a bsnes state archive that no longer holds the state \"Quick/Slot 1.bst\""},
        {"NameForAStateFile", realStateFile(), "Quick/Slot 1",
         "it is no longer an archive of several states"},
    };
    for (const NameRefusal& r : refusals) {
        try {
            decodeState(r.file, r.entry);
            ADD_FAILURE() << r.name << " decoded";
        } catch (const StateFormatError& error) {
            EXPECT_EQ(std::string(error.what()), r.clause) << r.name;
        }
    }
}

TEST(BsnesArchive, OtherFilesListNoStates) {
    EXPECT_TRUE(listStates(readStateFixture("snes9x-1.63.000")).empty());
    EXPECT_TRUE(listStates(bytesOf("")).empty());
    EXPECT_THROW(listStates(storedZipOf({{"readme.txt", bytesOf("hello")}})), StateFormatError);
}

ByteVector realMesen() {
    return readStateFixture("mesen-2.1.1.mss");
}

TEST(MesenState, TheBlockIsTheCartridgesMarker) {
    const ByteVector file = realMesen();
    ASSERT_TRUE(needsDecoding(std::span(file).first(kFormatHeadSize)));
    const DecodedState state = decodeState(file);
    EXPECT_EQ(state.block(), cartridgeMarker(1));
    EXPECT_EQ(state.description(), "a Mesen 2 state");
    EXPECT_FALSE(state.inPlace());
}

TEST(MesenState, ASaveKeepsTheHeaderAndChangesOnlyTheBlockInTheEntries) {
    const ByteVector file = realMesen();
    const ByteVector saved = decodeState(file).withBlock(cartridgeMarker(2));
    const MesenParts before = mesenPartsOf(file);
    const MesenParts after = mesenPartsOf(saved);  // checks the two sizes
    EXPECT_EQ(after.header, before.header);        // preview and ROM name too
    EXPECT_EQ(after.flag, 1);
    EXPECT_EQ(after.entries, withBlockAt(before.entries, kBlockInMesenEntries, cartridgeMarker(2)));

    const DecodedState again = decodeState(saved);
    EXPECT_EQ(again.block(), cartridgeMarker(2));
    EXPECT_EQ(again.withBlock(cartridgeMarker(2)), saved);
}

TEST(MesenState, AStoredStateStaysStoredWithOnlyTheBlockChanged) {
    MesenParts parts = mesenPartsOf(realMesen());
    parts.flag = 0;
    const ByteVector file = mesenOf(parts);
    const DecodedState state = decodeState(file);
    EXPECT_EQ(state.block(), cartridgeMarker(1));
    const std::size_t at = parts.header.size() + 1 + kBlockInMesenEntries;
    EXPECT_EQ(state.withBlock(cartridgeMarker(2)), withBlockAt(file, at, cartridgeMarker(2)));
}

// Mesen reads its entries into a map: the order, and entries before the work
// RAM that change size, don't move the block's key.
TEST(MesenState, TheWorkRamIsFoundByItsKey) {
    MesenParts parts = mesenPartsOf(realMesen());
    const ByteVector wram(parts.entries.begin() + 0x244, parts.entries.begin() + 0x244 + 0x20000);
    ByteVector entries = mesenEntry("ppu.extra", ByteVector(777, 9));
    const ByteVector moved = mesenEntry("memoryManager.workRam", wram);
    entries.insert(entries.end(), moved.begin(), moved.end());
    const ByteVector tail = mesenEntry("cpu.a", {1, 2});
    entries.insert(entries.end(), tail.begin(), tail.end());
    parts.entries = entries;
    const ByteVector file = mesenOf(parts);
    const DecodedState state = decodeState(file);
    EXPECT_EQ(state.block(), cartridgeMarker(1));
    const MesenParts after = mesenPartsOf(state.withBlock(cartridgeMarker(2)));
    EXPECT_EQ(after.entries,
              withBlockAt(entries, 10 + 4 + 777 + 22 + 4 + 0x99D3, cartridgeMarker(2)));
}

}  // namespace
}  // namespace brindlemoor
