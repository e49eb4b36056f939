// Thousands of random state files, each loaded, edited through the value rule
// with random texts in random boxes of random members, and saved: every byte
// outside the party block must survive, and the block must hold exactly what
// the edits made of it. One case in BRINDLEMOOR_PROPERTY_REAL_EVERY starts
// instead from one of the other emulators' real states (tests/data/states) with a random block in
// it, and the same holds in the state's own terms: in its innermost data,
// unpacked apart from the editor, only the block differs, and the container
// stays what it was.
//
//   BRINDLEMOOR_PROPERTY_CASES=200000   run more cases (default 2000)
//   BRINDLEMOOR_PROPERTY_SEED=N         another series of cases
//   BRINDLEMOOR_PROPERTY_CASE_SEED=N    run the one case a failure names
//   BRINDLEMOOR_PROPERTY_REAL_EVERY=N   one case in N starts from a real state
//                                       (default 25; 1 = every case, 0 = none)
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "party/BlockCodec.h"
#include "party/StateFile.h"
#include "party/formats/StateFormat.h"
#include "tests/fields/RandomText.h"
#include "tests/support/EditorPanel.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/PartyModel.h"
#include "tests/support/RecordingBusyPointer.h"
#include "tests/support/StateBytes.h"
#include "tests/support/TempFile.h"

namespace brindlemoor::testing {
namespace {

using Process::LoadState;
using Process::SaveState;

constexpr std::uint64_t kDefaultCases = 2000;
constexpr std::uint64_t kDefaultSeed = 0x5EED'2024;
constexpr std::size_t kOffset = static_cast<std::size_t>(kBlockOffset);
constexpr std::size_t kBlockEnd = kOffset + kBlockSize;
// One case in this many starts from a real state by default: a real state is
// up to 820 KB, read and decoded whole at every load and save, and a
// compressed one costs a deflate per save, so they are the fewer.
constexpr std::uint64_t kDefaultRealEvery = 25;
// From this many real-state cases on, every container kind must have come up
// (each is picked with a chance of one in the number of kinds), and some save failed (one
// in four is made to fail, and most of those do).
constexpr std::uint64_t kRealCasesForEveryContainer = 30;

std::optional<std::uint64_t> environmentNumber(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return std::nullopt;
    return std::strtoull(text, nullptr, 0);
}

// Spreads consecutive case numbers over unrelated seeds (splitmix64).
std::uint64_t caseSeed(std::uint64_t seed, std::uint64_t index) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Lengths that end before the block, where it starts, inside it, exactly at
// its end, and far beyond it.
std::size_t randomLength(Engine& engine) {
    switch (uniform(engine, 0, 9)) {
        case 0:
            return static_cast<std::size_t>(uniform(engine, 0, 64));
        case 1:
            return static_cast<std::size_t>(uniform(engine, 0, kOffset - 1));
        case 2:
            return kOffset;
        case 3:
        case 4:
            return static_cast<std::size_t>(uniform(engine, kOffset + 1, kBlockEnd - 1));
        case 5:
            return kBlockEnd;
        default:
            return kBlockEnd + static_cast<std::size_t>(uniform(engine, 1, 300'000));
    }
}

Bytes randomFile(Engine& engine, std::size_t length) {
    Bytes bytes(length + 8);
    for (std::size_t i = 0; i < length; i += 8) {
        const std::uint64_t word = engine();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    bytes.resize(length);
    return bytes;
}

// A random file read in place at the block's offset: its first bytes must not
// happen to be another emulator's (gzip's 1F 8B, say, comes up once in 65536).
Bytes randomPlainFile(Engine& engine, std::size_t length) {
    Bytes bytes = randomFile(engine, length);
    const std::size_t head = std::min(bytes.size(), kFormatHeadSize);
    if (needsDecoding(std::span<const std::uint8_t>(bytes.data(), head))) bytes[0] = 0;
    return bytes;
}

// Whether [from, to) of got equals the same span of want; names the first
// differing byte when it doesn't. Compared in bulk: the checks cover hundreds
// of megabytes and also run unoptimised under the sanitizers.
::testing::AssertionResult sameSpan(const Bytes& got, const Bytes& want, std::size_t from,
                                    std::size_t to) {
    const auto begin = static_cast<std::ptrdiff_t>(from);
    const auto end = static_cast<std::ptrdiff_t>(to);
    if (std::equal(got.begin() + begin, got.begin() + end, want.begin() + begin)) {
        return ::testing::AssertionSuccess();
    }
    const auto at = std::mismatch(got.begin() + begin, got.begin() + end, want.begin() + begin);
    return ::testing::AssertionFailure() << "byte " << (at.first - got.begin()) << " differs";
}

bool allZero(const Bytes& bytes, std::size_t from, std::size_t to) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::uint8_t b) { return b == 0; });
}

// One real state as the cases start from it, read and unpacked once.
struct LoadedState {
    std::string name;
    Bytes file;
    Container container = Container::Plain;
    Bytes inner;              // its innermost data, unpacked by zlib alone
    std::size_t blockAt = 0;  // where the block lies in inner
    std::uint32_t rzipChunk = 0;
    std::optional<DecodedState> decoded;  // the editor's decoding, to repack with another block
};

// The real states by their container: a case picks the container first, so
// the one RZIP state comes up as often as all the plain ones together.
const std::map<Container, std::vector<const RealState*>>& realStatesByContainer() {
    static const auto byContainer = [] {
        std::map<Container, std::vector<const RealState*>> states;
        for (const RealState& state : realStates()) states[state.container()].push_back(&state);
        return states;
    }();
    return byContainer;
}

const LoadedState& realState(const RealState& listed) {
    static std::map<std::string, LoadedState> loaded;
    auto found = loaded.find(listed.file);
    if (found != loaded.end()) return found->second;
    LoadedState state;
    state.name = listed.file;
    state.file = readStateFixture(state.name);
    state.container = containerOf(state.file);
    if (state.container != listed.container()) {
        throw std::runtime_error(state.name + " is not in the container the manifest says");
    }
    state.inner = innermost(state.file);
    state.blockAt = listed.block;
    if (state.container == Container::Rzip) {
        state.rzipChunk = static_cast<std::uint32_t>(state.file[8] | state.file[9] << 8 |
                                                     state.file[10] << 16 | state.file[11] << 24);
    }
    state.decoded = decodeState(state.file);
    return loaded.emplace(listed.file, std::move(state)).first->second;
}

// Whether file is the state with `block` as its block and nothing else
// changed, in the state's own container: unpacked apart from the editor, its
// innermost data is the original's but for the block's 384 bytes; a plain
// state keeps its length.
::testing::AssertionResult holdsBlock(const Bytes& file, const LoadedState& state,
                                      const BlockBytes& block) {
    if (containerOf(file) != state.container) {
        return ::testing::AssertionFailure()
               << "a " << containerName(state.container) << " state became "
               << containerName(containerOf(file));
    }
    Bytes inner;
    try {
        inner = innermost(file);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "zlib can't unpack it: " << e.what();
    }
    if (inner.size() != state.inner.size()) {
        return ::testing::AssertionFailure()
               << "the data is " << inner.size() << " bytes, not " << state.inner.size();
    }
    const std::size_t end = state.blockAt + kBlockSize;
    if (auto same = sameSpan(inner, state.inner, 0, state.blockAt); !same)
        return same << " before the block";
    if (auto same = sameSpan(inner, state.inner, end, inner.size()); !same)
        return same << " after the block";
    if (!std::equal(block.begin(), block.end(),
                    inner.begin() + static_cast<std::ptrdiff_t>(state.blockAt))) {
        return ::testing::AssertionFailure() << "the block isn't the one written";
    }
    return ::testing::AssertionSuccess();
}

struct Totals {
    std::uint64_t cases = 0;
    std::uint64_t bytesCompared = 0;
    std::uint64_t edits = 0;
    std::uint64_t faultedSaves = 0;
    std::map<Container, std::uint64_t> realStateCases;  // by container kind
    std::uint64_t realStateFaultedSaves = 0;
};

// One file, one series of edits, one save, with everything the promise says
// checked along the way.
class RoundTripCase {
  public:
    RoundTripCase(std::uint64_t seed, std::uint64_t realEvery, const TempDir& dir, Totals& totals)
        : engine_(seed), realEvery_(realEvery), dir_(dir), totals_(totals) {}

    void run() {
        if (realEvery_ != 0 &&
            uniform(engine_, 0, static_cast<std::int64_t>(realEvery_) - 1) == 0) {
            ASSERT_NO_FATAL_FAILURE(startFromRealState());
        } else {
            original_ = randomPlainFile(engine_, randomLength(engine_));
            name_ = dir_.write("case.zs1", original_);
            loaded_ = decodeBlock(blockOf(original_));
        }

        // Whatever was loaded before is replaced by the file's block.
        state_.Party = decodeBlock(randomFile(engine_, kBlockSize));
        // As the window loads: what the load keeps serves the saves below.
        LoadState(state_.Party, opened_, name_, pointer_);
        ASSERT_EQ(state_.Party, loaded_);
        model_ = loaded_;

        ASSERT_NO_FATAL_FAILURE(edit());
        // A real state's save fails more often: it has more steps to fail.
        if (uniform(engine_, 0, real_ != nullptr ? 3 : 7) == 0) {
            if (real_ != nullptr) {
                ASSERT_NO_FATAL_FAILURE(failedRealStateSave());
            } else {
                ASSERT_NO_FATAL_FAILURE(failedSave());
            }
        }
        if (real_ != nullptr) {
            ASSERT_NO_FATAL_FAILURE(saveRealState());
        } else {
            ASSERT_NO_FATAL_FAILURE(save());
        }
        ASSERT_NO_FATAL_FAILURE(reloadAndSaveAgain());
        ASSERT_EQ(pointer_.depth, 0);
        ASSERT_FALSE(pointer_.unbalanced);
        ++totals_.cases;
        if (real_ != nullptr) ++totals_.realStateCases[real_->container];
    }

  private:
    // A series of tab clicks, pastes, typed keys and deletions.
    void edit() {
        const std::int64_t actions = uniform(engine_, 0, 24);
        if (actions == 0) return;  // loaded and saved untouched
        show(static_cast<int>(uniform(engine_, 1, 4)));
        for (std::int64_t i = 0; i < actions; ++i) {
            const Box box = static_cast<Box>(uniform(engine_, 0, kBoxCount - 1));
            const std::int32_t maximum = PartyModel::maximum(box);
            switch (uniform(engine_, 0, 9)) {
                case 0:
                    show(static_cast<int>(uniform(engine_, 1, 4)));
                    break;
                case 1:
                case 2:
                case 3:
                case 4:
                    change(box, randomText(engine_, maximum));
                    break;
                case 5:
                case 6: {  // typed key by key, each key a change of its own
                    const std::string keys = randomText(engine_, maximum).substr(0, 16);
                    for (char key : keys) change(box, texts_[index(box)] + key);
                    break;
                }
                case 7: {
                    std::string text = texts_[index(box)];
                    if (!text.empty()) text.pop_back();
                    change(box, text);
                    break;
                }
                case 8:
                    change(box, "");
                    break;
                default:
                    change(box,
                           texts_[index(box)] + static_cast<char>('0' + uniform(engine_, 0, 9)));
                    break;
            }
            ASSERT_EQ(state_.Party, model_) << "after editing " << fieldRow(box).boxName;
            ASSERT_EQ(panel_.box(box).text(), texts_[index(box)]) << fieldRow(box).boxName;
        }
        EXPECT_LE(panel_.deepestNesting(), 2) << "the rule re-entered itself more than once";
    }

    static std::size_t index(Box box) { return static_cast<std::size_t>(box); }

    void show(int member) {
        panel_.show(member);
        current_ = member;
        shown_[static_cast<std::size_t>(member)] = true;
        PartyModel::normalise(model_(member));
        for (std::size_t b = 0; b < kBoxCount; ++b) {
            texts_[b] = DisplayText(PartyModel::read(model_(member), static_cast<Box>(b)));
        }
        ++totals_.edits;
    }

    // The box's text becomes typed, as the user made it.
    void change(Box box, const std::string& typed) {
        const std::string before = texts_[index(box)];
        panel_.paste(box, typed);
        if (typed == before) return;  // no change, so the rule doesn't run
        const std::string limited = PartyModel::limitedText(typed, box);
        texts_[index(box)] = limited;
        PartyModel::store(model_(current_), box, PartyModel::rounded(ReadNumber(limited), box));
        ++totals_.edits;
    }

    // A save that fails at a random step with a random reason must keep
    // every edit, leave every byte outside the block alone and say why.
    void failedSave() {
        using Fault = FaultyFileIo::Fault;
        static constexpr std::array kFaults{Fault::Open,       Fault::CheckRegular, Fault::Write,
                                            Fault::ShortWrite, Fault::Flush,        Fault::Close,
                                            Fault::Read,       Fault::ShortRead};
        static constexpr std::array kErrors{ENOSPC, EIO, EACCES, EDQUOT, EFBIG, EROFS, EPERM};
        FaultyFileIo io;
        io.fault = kFaults[static_cast<std::size_t>(uniform(engine_, 0, kFaults.size() - 1))];
        io.error = kErrors[static_cast<std::size_t>(uniform(engine_, 0, kErrors.size() - 1))];
        const BlockBytes written = encodeBlock(model_);
        try {
            SaveState(state_.Party, opened_, pointer_, io, overwrite);
            FAIL() << "a save with a failing step reported success";
        } catch (const StateFileError& e) {
            EXPECT_EQ(e.fileName(), name_);
            EXPECT_NE(std::string(e.what()).find(name_), std::string::npos);
        }
        ASSERT_EQ(state_.Party, model_) << "a failed save lost edits";
        ASSERT_EQ(io.openCount(), io.closeCount()) << "a descriptor was left open";

        // Each byte is the file's own, a zero of the gap, or the new block's.
        const Bytes after = readAll(name_);
        ASSERT_LE(after.size(), std::max(original_.size(), kBlockEnd));
        ASSERT_GE(after.size(), original_.size());
        const std::size_t kept = std::min(original_.size(), kOffset);
        ASSERT_TRUE(sameSpan(after, original_, 0, kept)) << "before the block";
        ASSERT_TRUE(allZero(after, kept, std::min(after.size(), kOffset)));
        for (std::size_t i = kOffset; i < std::min(after.size(), kBlockEnd); ++i) {
            const std::uint8_t old = i < original_.size() ? original_[i] : 0;
            ASSERT_TRUE(after[i] == old || after[i] == written[i - kOffset])
                << "byte " << i << " is neither the old one nor the new block's";
        }
        if (original_.size() > kBlockEnd) {
            ASSERT_TRUE(sameSpan(after, original_, kBlockEnd, original_.size()));
        }
        totals_.bytesCompared += after.size();
        ++totals_.faultedSaves;
    }

    // A real state, picked at random, with a random block written into it:
    // packed by the editor (a compressed state keeps the emulator's own
    // header) or, half the time, by zlib alone from the patched data.
    void startFromRealState() {
        const auto& byContainer = realStatesByContainer();
        auto kind = byContainer.begin();
        std::advance(kind, uniform(engine_, 0, static_cast<std::int64_t>(byContainer.size()) - 1));
        const std::vector<const RealState*>& states = kind->second;
        const std::int64_t count = static_cast<std::int64_t>(states.size());
        real_ = &realState(*states[static_cast<std::size_t>(uniform(engine_, 0, count - 1))]);
        const Bytes random = randomFile(engine_, kBlockSize);
        std::copy(random.begin(), random.end(), startBlock_.begin());
        // Only gzip and RZIP are packed here apart from the editor too.
        const bool packedHere =
            real_->container == Container::Gzip || real_->container == Container::Rzip;
        packedByEditor_ = !packedHere || uniform(engine_, 0, 1) == 0;
        if (packedByEditor_) {
            original_ = real_->decoded->withBlock(startBlock_);
        } else {
            Bytes inner = real_->inner;
            std::copy(startBlock_.begin(), startBlock_.end(),
                      inner.begin() + static_cast<std::ptrdiff_t>(real_->blockAt));
            original_ = real_->container == Container::Gzip ? gzipIndependently(inner)
                                                            : rzipOf(inner, real_->rzipChunk);
        }
        ASSERT_TRUE(holdsBlock(original_, *real_, startBlock_)) << "the case's own start";

        // A folder of its own, so a copy a save leaves behind shows.
        folder_ = dir_.path() / "real";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        name_ = dir_.write("real/" + real_->name, original_);
        loaded_ = decodeBlock(startBlock_);
    }

    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                      std::filesystem::directory_iterator()));
    }

    // Whether a save that fails from the fault'th call of this step on must
    // report the failure: the step is one the save takes for this kind of
    // state, and a failure there loses or risks something. (A later call may
    // come after the save is done, or be a close of a file only read from.)
    static bool mustFail(FaultyFileIo::Fault fault, int fromCall, bool compressed) {
        using Fault = FaultyFileIo::Fault;
        if (fromCall == 2) {
            // The second open is the folder's flush or the read-back; the
            // second flush is the folder's and the second close the copy's.
            return fault == Fault::Open ||
                   (compressed && (fault == Fault::Flush || fault == Fault::Close));
        }
        if (fromCall != 1) return false;
        switch (fault) {
            case Fault::Open:
            case Fault::CheckRegular:
            case Fault::Read:
            case Fault::ShortRead:
            case Fault::Write:
            case Fault::ShortWrite:
            case Fault::Flush:
                return true;
            case Fault::Close:  // a compressed state's first close is of a file only read
                return !compressed;
            default:  // the steps of replacing a compressed state
                return compressed;
        }
    }

    // A save of a real state that fails at a random step, from a random call
    // on, with a random reason. It keeps every edit and leaves no copy
    // behind. A compressed state stays byte for byte as it was until the
    // copy has replaced it, and from then on is the complete new state; a
    // plain one keeps every byte outside the block, each block byte old or
    // new. A fault that comes too late to matter must leave a complete save.
    void failedRealStateSave() {
        using Fault = FaultyFileIo::Fault;
        static constexpr std::array kFaults{
            Fault::Open,     Fault::CheckRegular, Fault::Read,        Fault::ShortRead,
            Fault::Write,    Fault::ShortWrite,   Fault::Flush,       Fault::Close,
            Fault::RealPath, Fault::Create,       Fault::Permissions, Fault::SetPermissions,
            Fault::Rename};
        static constexpr std::array kErrors{ENOSPC, EIO, EACCES, EDQUOT, EFBIG, EROFS, EPERM};
        FaultyFileIo io;
        io.fault = kFaults[static_cast<std::size_t>(uniform(engine_, 0, kFaults.size() - 1))];
        io.error = kErrors[static_cast<std::size_t>(uniform(engine_, 0, kErrors.size() - 1))];
        io.failFromCall =
            uniform(engine_, 0, 1) == 0 ? 1 : static_cast<int>(uniform(engine_, 2, 6));
        const bool compressed = real_->container != Container::Plain;
        const BlockBytes written = encodeBlock(model_);
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(io.fault)) + " from call " +
                     std::to_string(io.failFromCall));

        std::optional<FileStep> failedAt;
        try {
            SaveState(state_.Party, opened_, pointer_, io, overwrite);
        } catch (const StateFileError& e) {
            failedAt = e.step();
            EXPECT_EQ(e.fileName(), name_);
            EXPECT_NE(std::string(e.what()).find(name_), std::string::npos);
        }
        ASSERT_EQ(io.openCount(), io.closeCount()) << "a descriptor was left open";
        ASSERT_EQ(entriesInFolder(), 1u) << "a new copy was left beside the state";
        const Bytes after = readAll(name_);
        totals_.bytesCompared += after.size();

        if (!failedAt) {
            ASSERT_FALSE(mustFail(io.fault, io.failFromCall, compressed))
                << "a save with a failing step reported success";
            ASSERT_EQ(state_.Party, model_);
            ASSERT_TRUE(holdsBlock(after, *real_, written)) << "a save reported done";
            return;
        }
        ASSERT_EQ(state_.Party, model_) << "a failed save lost edits";
        ASSERT_NE(*failedAt, FileStep::ReadBackDiffers) << "the file holds another block";
        if (compressed) {
            const bool replaced =
                *failedAt == FileStep::FlushFolder || *failedAt == FileStep::ReadBack;
            // The first call of every step comes before the copy replaces the
            // state, so a fault there must stop the save short of it.
            ASSERT_FALSE(replaced && io.failFromCall == 1)
                << "a fault at a first call went on to replace the state";
            if (replaced) {
                ASSERT_TRUE(holdsBlock(after, *real_, written))
                    << "failed after the copy replaced it";
            } else {
                ASSERT_TRUE(after == original_) << "a failed save changed the compressed state";
            }
        } else {
            const std::size_t at = real_->blockAt;  // a plain state is its own innermost data
            ASSERT_EQ(after.size(), original_.size());
            ASSERT_TRUE(sameSpan(after, original_, 0, at)) << "before the block";
            ASSERT_TRUE(sameSpan(after, original_, at + kBlockSize, after.size()))
                << "after the block";
            for (std::size_t i = 0; i < kBlockSize; ++i) {
                ASSERT_TRUE(after[at + i] == original_[at + i] || after[at + i] == written[i])
                    << "block byte " << i << " is neither the old one nor the new block's";
            }
        }
        ++totals_.faultedSaves;
        ++totals_.realStateFaultedSaves;
    }

    void saveRealState() {
        SaveState(state_.Party, opened_, pointer_, systemFileIo(), overwrite);
        after_ = readAll(name_);
        const BlockBytes block = encodeBlock(model_);
        ASSERT_TRUE(holdsBlock(after_, *real_, block));
        if (real_->container == Container::Plain) {
            ASSERT_EQ(after_.size(), original_.size());
        }
        ASSERT_EQ(entriesInFolder(), 1u) << "a new copy was left beside the state";
        totals_.bytesCompared += after_.size();

        ASSERT_EQ(state_.Party, decodeBlock(block));
        ASSERT_EQ(state_.Party, model_);
        ASSERT_NO_FATAL_FAILURE(checkMembers());
        if (!shown_[1] && !shown_[2] && !shown_[3] && !shown_[4]) {
            ASSERT_TRUE(std::equal(block.begin(), block.end(), startBlock_.begin()))
                << "a load and save without an edit changed the block";
            // The editor packs the same data the same way every time.
            if (packedByEditor_) {
                ASSERT_EQ(after_, original_) << "a save without an edit changed the file";
            }
        }
    }

    // Shown members are in range with their second copies equal to their
    // stats, the others untouched.
    void checkMembers() {
        for (int n = 1; n <= kMemberCount; ++n) {
            if (shown_[static_cast<std::size_t>(n)]) {
                ASSERT_TRUE(PartyModel::isNormal(state_.Party(n))) << "member " << n;
            } else {
                ASSERT_EQ(state_.Party(n), loaded_(n)) << "member " << n << " was never shown";
            }
        }
    }

    void save() {
        SaveState(state_.Party, opened_, pointer_, systemFileIo(), overwrite);
        after_ = readAll(name_);

        // A file reaching to the block's end keeps its length; a shorter one
        // grows to exactly the block's end, the gap zero filled.
        ASSERT_EQ(after_.size(), std::max(original_.size(), kBlockEnd));
        const std::size_t kept = std::min(original_.size(), kOffset);
        ASSERT_TRUE(sameSpan(after_, original_, 0, kept)) << "before the block";
        ASSERT_TRUE(allZero(after_, kept, kOffset)) << "the gap up to the block isn't zero";
        if (original_.size() > kBlockEnd) {
            ASSERT_TRUE(sameSpan(after_, original_, kBlockEnd, original_.size()))
                << "after the block";
        }
        const BlockBytes block = encodeBlock(model_);
        ASSERT_TRUE(std::equal(block.begin(), block.end(), after_.begin() + kOffset))
            << "the block doesn't hold the edits";
        totals_.bytesCompared += after_.size();

        // Party is what the file now holds.
        ASSERT_EQ(state_.Party, decodeBlock(blockOf(after_)));
        ASSERT_EQ(state_.Party, model_);
        ASSERT_NO_FATAL_FAILURE(checkMembers());
        if (!shown_[1] && !shown_[2] && !shown_[3] && !shown_[4] && original_.size() >= kBlockEnd) {
            ASSERT_EQ(after_, original_) << "load and save without an edit changed the file";
        }
    }

    // Loading the saved file and saving it with no edit reproduces it.
    void reloadAndSaveAgain() {
        LoadState(state_.Party, name_, pointer_);
        ASSERT_EQ(state_.Party, model_);
        SaveState(state_.Party, name_, pointer_);
        ASSERT_EQ(readAll(name_), after_) << "a save without an edit changed the file";
        totals_.bytesCompared += after_.size();
    }

    // Nothing else writes the file; a failed save whose disk could not be read
    // afterwards leaves the block last seen behind, and the user says yes.
    static bool overwrite() { return true; }

    OpenState opened_;
    Engine engine_;
    std::uint64_t realEvery_;
    const TempDir& dir_;
    Totals& totals_;
    std::string name_;
    const LoadedState* real_ = nullptr;  // null for a file read in place at the block's offset
    std::filesystem::path folder_;       // a real state's own folder
    BlockBytes startBlock_{};
    bool packedByEditor_ = false;
    Bytes original_;
    Bytes after_;
    PartyState state_;
    EditorPanel panel_{state_};
    RecordingBusyPointer pointer_;
    PartyTable loaded_;
    PartyTable model_;
    int current_ = 0;
    std::array<bool, kMemberCount + 1> shown_{};
    std::array<std::string, kBoxCount> texts_;
};

// Files live in memory where a tmpfs is at hand: every save flushes to the
// disk, and thousands of flushes to a real disk take far longer than the
// bytes being checked. Under wine, Linux's is at hand as Z:\dev\shm.
void preferMemoryTempDir() {
#ifdef _WIN32
    const DWORD shm = GetFileAttributesW(L"Z:\\dev\\shm");
    if (shm != INVALID_FILE_ATTRIBUTES && (shm & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        _wputenv_s(L"TMP", L"Z:\\dev\\shm");
    }
#else
    if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK | X_OK) == 0) {
        ::setenv("TMPDIR", "/dev/shm", 0);
    }
#endif
}

TEST(RoundTripPropertyTest, RandomFilesAndEditsChangeOnlyTheBlockAndOnlyAsEdited) {
    preferMemoryTempDir();
    TempDir dir;
    Totals totals;
    std::uint64_t failures = 0;

    const std::uint64_t realEvery =
        environmentNumber("BRINDLEMOOR_PROPERTY_REAL_EVERY").value_or(kDefaultRealEvery);
    // A case's seed replays it only under the share it ran with.
    const std::string share = realEvery == kDefaultRealEvery
                                  ? ""
                                  : " BRINDLEMOOR_PROPERTY_REAL_EVERY=" + std::to_string(realEvery);

    if (const auto one = environmentNumber("BRINDLEMOOR_PROPERTY_CASE_SEED")) {
        SCOPED_TRACE("case seed " + std::to_string(*one));
        RoundTripCase(*one, realEvery, dir, totals).run();
        return;
    }

    const std::uint64_t seed =
        environmentNumber("BRINDLEMOOR_PROPERTY_SEED").value_or(kDefaultSeed);
    const std::uint64_t cases =
        environmentNumber("BRINDLEMOOR_PROPERTY_CASES").value_or(kDefaultCases);
    for (std::uint64_t i = 0; i < cases; ++i) {
        const std::uint64_t one = caseSeed(seed, i);
        SCOPED_TRACE(
            "BRINDLEMOOR_PROPERTY_SEED=" + std::to_string(seed) + ", case " + std::to_string(i) +
            ": rerun it with BRINDLEMOOR_PROPERTY_CASE_SEED=" + std::to_string(one) + share);
        RoundTripCase(one, realEvery, dir, totals).run();
        if (HasFailure()) {
            ++failures;
            break;  // the first failing case is the one worth reading
        }
    }
    std::cout << "[ property ] seed " << seed << ": " << totals.cases << " cases, " << totals.edits
              << " edits, " << totals.faultedSaves << " failed saves, " << totals.bytesCompared
              << " bytes compared, " << failures << " failures\n";
    std::cout << "[ property ] real states:";
    for (const auto& [kind, states] : realStatesByContainer()) {
        std::cout << " " << totals.realStateCases[kind] << " " << containerName(kind) << ",";
    }
    std::cout << " " << totals.realStateFaultedSaves << " failed saves\n";
    // The real states must really have run: a run long enough meets each
    // container kind, and makes some of their saves fail.
    if (failures == 0 && realEvery != 0 && cases >= 10 * realEvery) {
        std::uint64_t realCases = 0;
        for (const auto& [kind, count] : totals.realStateCases) realCases += count;
        EXPECT_GT(realCases, 0u) << "no case started from a real state";
        if (realCases >= kRealCasesForEveryContainer) {
            for (const auto& [kind, states] : realStatesByContainer()) {
                EXPECT_GT(totals.realStateCases[kind], 0u)
                    << "no " << containerName(kind) << " state ran";
            }
            EXPECT_GT(totals.realStateFaultedSaves, 0u)
                << "no save of a real state was made to fail";
        }
    }
}

}  // namespace
}  // namespace brindlemoor::testing
