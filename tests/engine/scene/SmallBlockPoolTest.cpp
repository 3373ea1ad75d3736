/*
 * Exercises the small-block allocator by taking blocks and giving them back with their size. One
 * test holds hundreds of blocks at once to expose overlaps. Two others free a block and ask again,
 * in one thread and across two, and compare addresses; they skip themselves when the heap serves
 * the blocks, because reuse is then not the pool's to decide. The last covers a type that needs
 * more alignment than a block has.
 */
#include "engine/scene/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace {

bool AlignedTo(const void* p, std::size_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

TEST(SmallBlockPool, BlocksOfEverySizeAreAlignedAndKeepTheirContents) {
  // Each tier's edges, and sizes past the pool that go to the heap.
  const std::vector<std::size_t> sizes{1, 15, 16, 17, 255, 256, 257, 1000, 1024, 1025, 4096, 4097, 5000, 8192, 8193, 20000};
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (int round = 0; round < 40; ++round)
    for (std::size_t size : sizes) {
      auto* block = static_cast<unsigned char*>(engine::AllocateSmallBlock(size));
      ASSERT_TRUE(AlignedTo(block, engine::kSmallBlockAlignment)) << size;
      // With 16 sizes per round, blocks of one size sit a multiple of 16 apart in the list, so
      // among these 640 blocks no two of the same size share a fill byte.
      std::memset(block, static_cast<int>(blocks.size() % 251), size);
      blocks.emplace_back(block, size);
    }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto [block, size] = blocks[i];
    const auto expected = static_cast<unsigned char>(i % 251);
    EXPECT_TRUE(block[0] == expected && block[size - 1] == expected) << "block " << i << " of " << size << " bytes overlaps another";
  }
  for (auto [block, size] : blocks) engine::FreeSmallBlock(block, size);
}

TEST(SmallBlockPool, AFreedBlockServesTheNextAskOfItsClassOnly) {
  if (!engine::kSmallBlocksPooled) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
  void* block = engine::AllocateSmallBlock(40);
  engine::FreeSmallBlock(block, 40);
  void* other = engine::AllocateSmallBlock(100);
  EXPECT_NE(other, block) << "a block of another class";
  void* again = engine::AllocateSmallBlock(48);
  EXPECT_EQ(again, block) << "33 to 48 bytes share a class";
  engine::FreeSmallBlock(again, 48);
  engine::FreeSmallBlock(other, 100);
}

TEST(SmallBlockPool, BlocksLeftByAnEndedThreadServeTheNextThread) {
  if (!engine::kSmallBlocksPooled) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
  constexpr std::size_t kSize = 7000;
  void* left = nullptr;
  // Joined before the second thread starts, so the first has ended and given up its blocks by
  // then.
  std::thread([&] {
    left = engine::AllocateSmallBlock(kSize);
    engine::FreeSmallBlock(left, kSize);
  }).join();
  void* taken = nullptr;
  std::thread([&] {
    taken = engine::AllocateSmallBlock(kSize);
    engine::FreeSmallBlock(taken, kSize);
  }).join();
  EXPECT_EQ(taken, left);
}

struct alignas(64) WideComponent : engine::Component {
  float lanes[16] = {};
};

TEST(SmallBlockPool, AComponentAlignedBeyondTheBlocksGetsItsAlignment) {
  std::vector<std::unique_ptr<engine::Component>> made;
  for (int i = 0; i < 8; ++i) {
    // All eight stay alive, so one address that is aligned by luck cannot pass the test.
    made.push_back(std::make_unique<WideComponent>());
    EXPECT_TRUE(AlignedTo(made.back().get(), 64));
  }
}

}  // namespace
